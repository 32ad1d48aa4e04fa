#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// Where the tracks lie in a library file, found by a quick pass over its bytes that follows only strings
// and nesting, without the memory a full parse needs for a large file. The track objects can then be
// parsed on their own, several at once, and the rest of the document without them.
//
// Finds nothing for a document it does not follow to the end: no root object, an escaped or repeated
// "tracks" key, "tracks" that is not an array of objects, broken nesting. Such a file is read the plain
// way, which also names what is wrong with it. What it finds is not checked beyond nesting: the parts
// are parsed strictly afterwards.
struct LibraryFileLayout {
    std::size_t tracksArrayBegin = 0; // the '[' of the "tracks" array
    std::size_t tracksArrayEnd = 0;   // its ']'
    std::vector<std::string_view> trackObjects;

    static std::optional<LibraryFileLayout> find(std::string_view json);
};
