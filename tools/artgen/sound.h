// The sound generator: synthesises each effect and music loop of the sound table and encodes it
// as MP3 (mono, 44.1 kHz) with the encoder's gapless information.
#pragma once

#include <string>
#include <vector>

namespace artgen {

// Synthesises the sound `name` ("sfx_step", "mus_maintrack", ...) as samples in [-1, 1].
std::vector<float> synthesise(const std::string& name);

// Encodes samples to an MP3 file with a LAME/Xing header carrying delay and padding.
bool encodeMp3(const std::vector<float>& samples, const std::string& path, bool music);

} // namespace artgen
