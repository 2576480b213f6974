/*
 * Keeps the defaulted constructor and destructor of Video out of line.
 */
#include "lumo/media/Video.h"

namespace lumo::media {

Video::Video() = default;

Video::~Video() = default;

} // namespace lumo::media
