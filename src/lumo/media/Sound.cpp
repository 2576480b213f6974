/*
 * Keeps the defaulted constructor and destructor of Sound out of line.
 */
#include "lumo/media/Sound.h"

namespace lumo::media {

Sound::Sound() = default;

Sound::~Sound() = default;

} // namespace lumo::media
