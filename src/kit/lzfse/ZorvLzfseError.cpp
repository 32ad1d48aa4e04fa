/*
 * Stores the description as UTF-8, which what() then returns.
 */
#include "kit/lzfse/ZorvLzfseError.h"

ZorvLzfseError::ZorvLzfseError(const QString& description)
    : std::runtime_error(description.toStdString())
{
}
