/*
 * Builds a fontconfig pattern from the text's characters and a language hint, then walks
 * fontconfig's sorted list until one font's character set contains the whole text.
 */
#include "engine/render/font_locator.hpp"

#include <fontconfig/fontconfig.h>

#include "engine/render/utf8.hpp"

namespace kc {

std::optional<FontFile> find_font_for_text(std::string_view utf8, const char* language) {
  if (!FcInit()) return std::nullopt;
  FcCharSet* wanted = FcCharSetCreate();
  // Control characters, the space and U+FFFD are left out, so a font is not turned down for
  // lacking them.
  for (char32_t cp : decode_utf8(utf8))
    if (cp > 0x20 && cp != 0xfffd) FcCharSetAddChar(wanted, static_cast<FcChar32>(cp));
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  if (language && *language) {
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(language));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcLangSetDestroy(langs);
  }
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // Untrimmed: trimming drops fonts that only repeat characters of earlier ones, which could lose
  // the one font holding them all.
  FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  std::optional<FontFile> best;
  if (fonts) {
    for (int i = 0; i < fonts->nfont; ++i) {
      FcPattern* font = fonts->fonts[i];
      FcChar8* file = nullptr;
      if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
      int index = 0;
      FcPatternGetInteger(font, FC_INDEX, 0, &index);
      FcCharSet* has = nullptr;
      // With nothing wanted, the empty set is a subset of every set, so the first font with a
      // character set wins.
      const bool covers = FcPatternGetCharSet(font, FC_CHARSET, 0, &has) == FcResultMatch && has &&
                          FcCharSetIsSubset(wanted, has);
      if (covers) {
        best = FontFile{reinterpret_cast<const char*>(file), index};
        break;
      }
      // The fallback is the first usable entry in fontconfig's order.
      if (!best) best = FontFile{reinterpret_cast<const char*>(file), index};
    }
    FcFontSetDestroy(fonts);
  }
  FcPatternDestroy(pattern);
  FcCharSetDestroy(wanted);
  return best;
}

}  // namespace kc
