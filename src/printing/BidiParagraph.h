#pragma once

#include <QString>
#include <vector>

// A paragraph of right-to-left text (or mixed text) made ready for a printer that writes every
// line left to right and knows nothing of directions or joining. Over the whole paragraph the
// Unicode bidirectional algorithm resolves each character's direction (the first strong
// letter gives the paragraph's direction) and Arabic letters take the forms their neighbours
// give them (lam with alef its ligature); the invisible characters go once they have had
// their say. Used for texts that hold Arabic: without a strong letter a text reads from the
// right. The paragraph is then cut into lines in reading order, and each line is laid out
// in the order the paper shows it: digits and Latin words keep theirs, brackets face the
// right way, a mark follows the letter it sits on.
class BidiParagraph {
public:
    explicit BidiParagraph(const QString& text);

    // The shaped characters in reading order.
    const std::vector<char32_t>& characters() const { return m_characters; }

    // Characters [from, from + count) of the reading order, as the paper shows them from left
    // to right.
    QString visualLine(qsizetype from, qsizetype count) const;

private:
    std::vector<char32_t> m_characters;
    std::vector<quint32> m_types;  // the bidirectional class of each character
    std::vector<signed char> m_levels;
    quint32 m_direction = 0;
};
