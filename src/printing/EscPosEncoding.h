#pragma once

// The character encoding of a printout's texts. No code table is selected on the printer:
// its current code page applies.
enum class EscPosEncoding { Latin1, Utf8 };
