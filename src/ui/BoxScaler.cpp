/*
 * Sums source rows into one row of per-column totals and writes their averages out whenever the
 * rows move on to the next target row. Call addRow() once for each source row from the top, then
 * take().
 */
#include "ui/BoxScaler.h"

namespace {

// The target line a source line falls in, for lines counted along one side.
int targetOf(qint64 line, qint64 source, qint64 target) { return int(line * target / source); }

}  // namespace

BoxScaler::BoxScaler(QSize source, QSize target)
    : m_source(source), m_target(target), m_image(target, QImage::Format_ARGB32_Premultiplied) {
    // With no side enlarged, every target column and row receives at least one source line, so the
    // averages never divide by zero.
    Q_ASSERT(!target.isEmpty() && target.width() <= source.width() && target.height() <= source.height());
    if (m_image.isNull()) return;
    m_sums.assign(std::size_t(target.width()) * 4, 0);
    m_columnOf.resize(std::size_t(source.width()));
    m_columns.assign(std::size_t(target.width()), 0);
    for (int x = 0; x < source.width(); ++x) {
        // Boxes may differ in width: 5 source columns onto 2 give 0, 0, 0, 1, 1, which is why the
        // columns are counted.
        const int column = targetOf(x, source.width(), target.width());
        m_columnOf[std::size_t(x)] = column;
        ++m_columns[std::size_t(column)];
    }
}

qint64 BoxScaler::bytesFor(QSize source, QSize target) {
    return qint64(target.width()) * target.height() * 4 + qint64(target.width()) * (4 * 8 + 4) + qint64(source.width()) * 4;
}

void BoxScaler::addRow(const uchar* rgba) {
    if (m_image.isNull() || complete()) return;
    const int targetRow = targetOf(m_row, m_source.height(), m_target.height());
    if (targetRow != m_targetRow) flushRow();
    m_targetRow = targetRow;
    for (int x = 0; x < m_source.width(); ++x, rgba += 4) {
        const uint alpha = rgba[3];
        if (alpha != 255) m_opaque = false;
        quint64* sum = &m_sums[std::size_t(m_columnOf[std::size_t(x)]) * 4];
        // Colour is weighted by alpha before summing, so that transparent pixels do not tint the
        // average: red 200 at alpha 128 adds 100.
        sum[0] += (rgba[0] * alpha + 127) / 255;
        sum[1] += (rgba[1] * alpha + 127) / 255;
        sum[2] += (rgba[2] * alpha + 127) / 255;
        sum[3] += alpha;
    }
    ++m_rowsSummed;
    // The last target row has no following row to trigger its flush.
    if (++m_row == m_source.height()) flushRow();
}

void BoxScaler::flushRow() {
    if (m_rowsSummed == 0) return;
    auto* out = reinterpret_cast<QRgb*>(m_image.scanLine(m_targetRow));
    for (int x = 0; x < m_target.width(); ++x) {
        quint64* sum = &m_sums[std::size_t(x) * 4];
        const quint64 count = quint64(m_columns[std::size_t(x)]) * quint64(m_rowsSummed);
        // Adding half the count rounds to nearest: a total of 7 over 2 pixels gives 4.
        const auto average = [count](quint64 total) { return int((total + count / 2) / count); };
        out[x] = qRgba(average(sum[0]), average(sum[1]), average(sum[2]), average(sum[3]));
        sum[0] = sum[1] = sum[2] = sum[3] = 0;
    }
    m_rowsSummed = 0;
}

QImage BoxScaler::take() {
    if (!complete() || m_image.isNull()) return {};
    // Premultiplied pixels that are all opaque are RGB32 pixels already.
    if (m_opaque) m_image.reinterpretAsFormat(QImage::Format_RGB32);
    // Moving leaves a null picture behind, so a second call returns null.
    return std::move(m_image);
}
