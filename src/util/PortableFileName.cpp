#include "util/PortableFileName.h"

#include <QStringList>

namespace {

bool isDeviceName(const QString& name) {
    // The part before the first dot, as Windows compares it: without trailing blanks, any case.
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList devices{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"), QStringLiteral("NUL"),
                                     QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (devices.contains(stem)) return true;
    if (stem.size() != 4) return false;
    const QString kind = stem.left(3);
    const QChar digit = stem.at(3);
    // COM0 and LPT0 are devices too, and so are the superscript digits Windows reads as digits.
    const bool number = (digit >= u'0' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' || digit == u'\u00B3';
    return number && (kind == QLatin1String("COM") || kind == QLatin1String("LPT"));
}

}  // namespace

bool isPortableFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    const QChar last = name.back();
    if (last == u' ' || last == u'.') return false;
    for (const QChar c : name) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line || category == QChar::Separator_Paragraph) return false;
        if (QStringView(u"\\/:<>\"|?*").contains(c)) return false;
    }
    return !isDeviceName(name);
}
