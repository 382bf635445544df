#pragma once

#include <QList>
#include <QString>

// Where a text may be cut into rows: between the characters as a reader sees them, the
// extended grapheme clusters of Unicode's text segmentation (UAX #29, as ICU implements it).
// A flag's two regional indicators, an emoji with its skin tone or its joined sequence, a
// letter with its marks, a Hangul syllable written as jamo: each stays whole.
namespace GraphemeClusters {

// The UTF-16 offset where each cluster of the text ends, in order; the last is the text's size.
// Empty for an empty text.
QList<qsizetype> ends(const QString& text);

}  // namespace GraphemeClusters
