#pragma once

// How many character cells of the paper a character takes when the printer writes UTF-8:
// 2 for the wide characters of East Asian scripts and for emoji drawn as pictures, 0 for a
// mark that prints over the character before it and for a character that prints nothing,
// 1 for every other one.
namespace CharacterCells {

int of(char32_t code);

// A character that prints nothing and changes nothing on the paper (the invisible format
// characters: direction marks, joiners, the zero-width no-break space, variation selectors,
// the soft hyphen and their like). A receipt leaves them out.
bool invisible(char32_t code);

// A mark that prints over the character before it.
bool combining(char32_t code);

}  // namespace CharacterCells
