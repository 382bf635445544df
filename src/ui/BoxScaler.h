#pragma once

#include <QImage>
#include <QSize>
#include <QtGlobal>
#include <vector>

// Makes a picture smaller while it is decoded, one row of the file's picture at a time: each
// pixel of the smaller picture is the average of the box of pixels it stands for. It holds the
// smaller picture and one row of sums, never the file's picture.
class BoxScaler {
public:
    // The target is no larger than the source on either side, and not empty.
    BoxScaler(QSize source, QSize target);

    // The next row of the source: its width in pixels of 8-bit red, green, blue and alpha
    // (alpha not premultiplied).
    void addRow(const uchar* rgba);
    // Whether every row of the source has been added.
    bool complete() const { return m_row == m_source.height(); }
    // The smaller picture once complete: RGB32 where every pixel is opaque, else
    // ARGB32_Premultiplied; a null picture when it could not be made.
    QImage take();

    // What it allocates for those sizes, in bytes.
    static qint64 bytesFor(QSize source, QSize target);

private:
    void flushRow();

    QSize m_source;
    QSize m_target;
    QImage m_image;
    std::vector<quint64> m_sums;    // premultiplied red, green, blue and alpha of each target column
    std::vector<int> m_columnOf;    // the target column of each source column
    std::vector<quint32> m_columns; // source columns in each target column
    int m_row = 0;                  // source rows added
    int m_targetRow = 0;            // the target row being summed
    int m_rowsSummed = 0;
    bool m_opaque = true;
};
