#pragma once

#include "core/tags/io/EmbeddedPicture.h"

// Which of a tag's pictures is the artwork the record shows: the first front cover, else the last
// picture of any other type. A back cover after the front cover must not take its place, nor be the
// picture a new cover replaces.
class ShownPictureChoice {
public:
    // Offers the next readable picture in tag order; true when it becomes the shown one.
    bool offer(const EmbeddedPicture& picture)
    {
        if (m_hasFrontCover)
            return false;
        m_hasFrontCover = picture.pictureType == EmbeddedPicture::frontCover;
        return true;
    }

private:
    bool m_hasFrontCover = false;
};
