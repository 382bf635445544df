#include "printing/BidiParagraph.h"

#include "printing/CharacterCells.h"
#include "util/AppError.h"

#include <QList>
#include <fribidi.h>

#include <algorithm>
#include <limits>

namespace {

static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
static_assert(sizeof(FriBidiCharType) == sizeof(quint32));
static_assert(sizeof(FriBidiLevel) == sizeof(signed char));

[[noreturn]] void cannotLayOut() { throw AppError(QStringLiteral("A receipt text could not be laid out for printing")); }

}  // namespace

BidiParagraph::BidiParagraph(const QString& text) {
    const QList<uint> codes = text.toUcs4();  // a lone surrogate half reads as U+FFFD
    if (codes.size() > std::numeric_limits<FriBidiStrIndex>::max() / 2) cannotLayOut();
    const auto length = static_cast<FriBidiStrIndex>(codes.size());
    std::vector<FriBidiChar> chars(codes.begin(), codes.end());
    std::vector<FriBidiCharType> types(chars.size());
    std::vector<FriBidiBracketType> brackets(chars.size());
    std::vector<FriBidiLevel> levels(chars.size());
    std::vector<FriBidiArabicProp> joining(chars.size());
    // The first strong letter gives the direction; a text of Arabic digits and signs alone reads
    // from the right, as the names around it.
    FriBidiParType direction = FRIBIDI_PAR_WRTL;
    if (length > 0) {
        fribidi_get_bidi_types(chars.data(), length, types.data());
        fribidi_get_bracket_types(chars.data(), length, types.data(), brackets.data());
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction, levels.data()) == 0)
            cannotLayOut();
        // Joining sees the joiners and non-joiners; they go with the other invisible characters below.
        fribidi_get_joining_types(chars.data(), length, joining.data());
        fribidi_join_arabic(types.data(), length, levels.data(), joining.data());
        fribidi_shape(FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAG_SHAPE_ARAB_PRES | FRIBIDI_FLAG_SHAPE_ARAB_LIGA, levels.data(),
                      length, joining.data(), chars.data());
    }
    m_direction = direction;
    // Shaping leaves U+FEFF where a ligature took two letters; it is invisible as well.
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (CharacterCells::invisible(chars[i])) continue;
        m_characters.push_back(chars[i]);
        m_types.push_back(types[i]);
        m_levels.push_back(levels[i]);
    }
}

QString BidiParagraph::visualLine(qsizetype from, qsizetype count) const {
    const auto size = static_cast<qsizetype>(m_characters.size());
    from = std::clamp<qsizetype>(from, 0, size);
    count = std::clamp<qsizetype>(count, 0, size - from);
    if (count == 0) return {};
    // The line's own copy (reordering resets the levels of blanks at the line's end), and only
    // the line's: a long text laid out row by row stays linear.
    std::vector<FriBidiLevel> levels(m_levels.begin() + from, m_levels.begin() + from + count);
    std::vector<FriBidiChar> line(m_characters.begin() + from, m_characters.begin() + from + count);
    if (fribidi_reorder_line(FRIBIDI_FLAG_REORDER_NSM, m_types.data() + from, static_cast<FriBidiStrIndex>(count), 0,
                             m_direction, levels.data(), line.data(), nullptr) == 0)
        cannotLayOut();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(line.data()), count);
}
