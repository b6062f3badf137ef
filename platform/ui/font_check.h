#pragma once
// Checks a font file before stb_truetype sees it. stb_truetype trusts every
// offset and count in the file, so a damaged or hostile font would make it
// read outside the data; this walks everything it reads (table directory,
// head, hhea, hmtx, maxp, cmap, loca, glyf, kern, GPOS) and refuses the
// font unless every one of those reads stays in bounds. Collections and CFF
// outlines are refused: the game ships plain TrueType fonts.
#include <cstddef>
#include <cstdint>
#include <string>

namespace bw {

// What is wrong with the font, in a few words; empty when it is usable.
std::string CheckFontFile(const uint8_t* data, size_t size);

}  // namespace bw
