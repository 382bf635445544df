/*
 * Paints the demo's pictures in code and returns each as PNG bytes. Each kind of food has a
 * function that draws it in a 100 x 100 box; foodIn() adds a glow, maps that box onto the target
 * square and supplies a seeded generator, and both food() and advert() go through it. The random
 * draws come in a fixed sequence, so inserting one changes the scatter of whatever is drawn after
 * it. advert() and logo() draw text, for which Qt needs a QGuiApplication.
 */
#include "DemoPictures.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtMath>

namespace DemoPictures {

namespace {

// The buffer writes straight into the array, so the bytes are complete once save() returns. An
// image of size zero cannot be saved and gives an empty array.
QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A new QImage has undefined pixels, so without the fill the unpainted parts would show garbage
// instead of transparency.
QImage canvas(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The outline is the fill colour with its brightness divided by 1.3: a value of 200 becomes about
// 154.
void fillShape(QPainter& p, const QPainterPath& path, QColor colour) {
    p.setPen(QPen(colour.darker(130), 3));
    p.setBrush(colour);
    p.drawPath(path);
}

// Sets the pen in both cases, because the painter would otherwise keep the one left by the
// previous shape. rx and ry are radii, so the shape is twice as wide and high.
void ellipse(QPainter& p, QPointF centre, double rx, double ry, QColor colour, bool outline = true) {
    p.setPen(outline ? QPen(colour.darker(130), 2) : Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(centre, rx, ry);
}

// Everything is drawn in a 100 x 100 box, scaled to the picture.
void burger(QPainter& p, QColor accent, QRandomGenerator& random) {
    const QColor bun(0xD9, 0x91, 0x3B);
    // Drawn from the bottom up, so that each layer lies over the one below.
    QPainterPath bottom;
    bottom.addRoundedRect(QRectF(14, 70, 72, 12), 5, 5);
    fillShape(p, bottom, bun);
    QPainterPath patty;
    patty.addRoundedRect(QRectF(13, 57, 74, 13), 6, 6);
    fillShape(p, patty, QColor(0x6B, 0x3A, 0x1E));
    QPainterPath cheese;
    // A straight upper edge and a jagged lower one make the melted slice; its points hang over the
    // patty, which is already drawn.
    cheese.moveTo(16, 54);
    cheese.lineTo(84, 54);
    cheese.lineTo(76, 60);
    cheese.lineTo(68, 66);
    cheese.lineTo(60, 59);
    cheese.lineTo(44, 67);
    cheese.lineTo(32, 59);
    cheese.lineTo(24, 63);
    cheese.closeSubpath();
    fillShape(p, cheese, accent);
    QPainterPath lettuce;
    lettuce.moveTo(10, 48);
    // Ten scallops of 8 units run from x = 10 to 90. A quadratic curve reaches halfway to its
    // control point, so each hangs down to y = 53, not 58.
    for (int x = 10; x < 90; x += 8) lettuce.quadTo(x + 4, 58, x + 8, 48);
    lettuce.closeSubpath();
    fillShape(p, lettuce, QColor(0x6D, 0xBE, 0x45));
    QPainterPath top;
    top.moveTo(12, 50);
    top.cubicTo(12, 18, 88, 18, 88, 50);
    top.closeSubpath();
    fillShape(p, top, bun);
    // bounded(52) gives 0 to 51, so the seeds' centres lie at x 24 to 75 and y 30 to 41.
    for (int i = 0; i < 9; ++i)
        ellipse(p, QPointF(24 + random.bounded(52), 30 + random.bounded(12)), 2.2, 1.2, QColor(0xFF, 0xF3, 0xD6), false);
}

void pizza(QPainter& p, QColor accent, QRandomGenerator& random) {
    ellipse(p, QPointF(50, 52), 40, 40, QColor(0xE0, 0xA4, 0x58));
    ellipse(p, QPointF(50, 52), 34, 34, QColor(0xC8, 0x41, 0x2B), false);
    // Polar coordinates spread the cheese round the centre. The distance is 6 to 27, and with the
    // blob's radius of 6 it reaches 33 at most, inside the sauce's 34.
    for (int i = 0; i < 10; ++i) {
        const double angle = random.bounded(360) * M_PI / 180.0;
        const double r = 6 + random.bounded(22);
        ellipse(p, QPointF(50 + r * std::cos(angle), 52 + r * std::sin(angle)), 6, 4.5, QColor(0xF5, 0xD6, 0x7B), false);
    }
    // The toppings reach 28 + 3.6 = 31.6 from the centre, also within the sauce.
    for (int i = 0; i < 9; ++i) {
        const double angle = random.bounded(360) * M_PI / 180.0;
        const double r = 5 + random.bounded(24);
        ellipse(p, QPointF(50 + r * std::cos(angle), 52 + r * std::sin(angle)), 3.6, 3.6, accent);
    }
    p.setPen(QPen(QColor(0xB0, 0x7A, 0x3A), 1.2));
    // Four diameters, 45 degrees apart, make eight slices. They come last so that the cuts run
    // across the toppings.
    for (int i = 0; i < 4; ++i) {
        const double angle = i * M_PI / 4.0;
        p.drawLine(QPointF(50 - 34 * std::cos(angle), 52 - 34 * std::sin(angle)), QPointF(50 + 34 * std::cos(angle), 52 + 34 * std::sin(angle)));
    }
}

void bowl(QPainter& p, QColor accent, QRandomGenerator& random) {
    const QColor greens[] = {QColor(0x4C, 0xAF, 0x50), QColor(0x8B, 0xC3, 0x4A), QColor(0x2E, 0x7D, 0x32)};
    // The filling goes in before the dish, whose front then covers its lower part and leaves only
    // the heap above the rim.
    for (int i = 0; i < 16; ++i)
        ellipse(p, QPointF(22 + random.bounded(56), 40 + random.bounded(12)), 8, 6, greens[i % 3]);
    for (int i = 0; i < 4; ++i)
        ellipse(p, QPointF(26 + random.bounded(48), 38 + random.bounded(10)), 4.5, 4.5, QColor(0xE5, 0x39, 0x35));
    for (int i = 0; i < 3; ++i)
        ellipse(p, QPointF(30 + random.bounded(40), 36 + random.bounded(8)), 5, 3, QColor(0xFF, 0xF8, 0xE1));
    QPainterPath dish;
    dish.moveTo(10, 48);
    dish.cubicTo(12, 92, 88, 92, 90, 48);
    dish.closeSubpath();
    fillShape(p, dish, accent);
    p.setPen(QPen(accent.lighter(140), 2.5));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. From 200
    // degrees over 140 is the lower side, a highlight along the belly of the dish.
    p.drawArc(QRectF(18, 40, 64, 40), 200 * 16, 140 * 16);
}

void fries(QPainter& p, QColor accent, QRandomGenerator& random) {
    const QColor fry(0xF9, 0xC7, 0x4F);
    for (int i = 0; i < 11; ++i) {
        p.save();
        // Moves the origin to the fry's own pivot at y = 50, so that it tilts there and not about
        // the picture's corner. The restore() in each round keeps the shifts and tilts from adding
        // up.
        p.translate(30 + i * 4 + random.bounded(3), 50);
        p.rotate(-14 + random.bounded(28));
        p.setPen(QPen(fry.darker(125), 1.2));
        p.setBrush(fry);
        // The fry starts 27 to 34 units above the pivot and ends 6 to 13 below it, where the box
        // is painted over it afterwards.
        p.drawRect(QRectF(-2.5, -34 + random.bounded(8), 5, 40));
        p.restore();
    }
    QPainterPath box;
    box.moveTo(24, 46);
    box.lineTo(76, 46);
    box.lineTo(68, 90);
    box.lineTo(32, 90);
    box.closeSubpath();
    fillShape(p, box, accent);
    ellipse(p, QPointF(50, 66), 9, 9, QColor(0xFF, 0xEB, 0x3B), false);
}

void nuggets(QPainter& p, QColor accent, QRandomGenerator& random) {
    ellipse(p, QPointF(50, 62), 44, 16, QColor(0xF5, 0xF5, 0xF5));
    const QColor crumb(0xE6, 0x9F, 0x3C);
    for (int i = 0; i < 6; ++i) {
        QPainterPath blob;
        // Two rows of three: i = 4 is column 1 and row 1, so its centre starts at (39, 62), from
        // 54 + 11 - 3, and moves by 0 to 3 units each way. The middle column sits 3 units higher.
        const QPointF c(22 + (i % 3) * 17 + random.bounded(4), 54 + (i / 3) * 11 + random.bounded(4) - (i % 3 == 1 ? 3 : 0));
        blob.addRoundedRect(QRectF(c.x() - 10, c.y() - 7, 20, 14), 7, 6);
        fillShape(p, blob, crumb);
    }
    ellipse(p, QPointF(78, 60), 11, 6, QColor(0xFA, 0xFA, 0xFA));
    ellipse(p, QPointF(78, 58), 8.5, 4, accent);
}

void drink(QPainter& p, QColor accent, QRandomGenerator& random) {
    QPainterPath glass;
    glass.moveTo(28, 18);
    glass.lineTo(72, 18);
    glass.lineTo(66, 90);
    glass.lineTo(34, 90);
    glass.closeSubpath();
    p.setPen(QPen(QColor(0x90, 0xA4, 0xAE), 2.5));
    // An alpha of 160 leaves the glass translucent, so the background shows through above the
    // liquid.
    p.setBrush(QColor(0xEC, 0xEF, 0xF1, 160));
    p.drawPath(glass);
    QPainterPath liquid;
    liquid.moveTo(30.5, 32);
    liquid.lineTo(69.5, 32);
    liquid.lineTo(64.5, 87);
    liquid.lineTo(35.5, 87);
    liquid.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawPath(liquid);
    for (int i = 0; i < 3; ++i) {
        // The pen is still off from the liquid, so the ice has no outline, and the drink's colour
        // shows through the cubes.
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawRoundedRect(QRectF(36 + i * 9 + random.bounded(3), 34 + random.bounded(10), 10, 10), 2, 2);
    }
    for (int i = 0; i < 8; ++i) ellipse(p, QPointF(38 + random.bounded(24), 50 + random.bounded(34)), 1.3, 1.3, QColor(255, 255, 255, 170), false);
    p.setPen(QPen(QColor(0xE5, 0x39, 0x35), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(58, 40), QPointF(70, 6));
}

// The generator has no name because nothing here varies: the seed makes no difference to this
// picture.
void coffee(QPainter& p, QColor accent, QRandomGenerator&) {
    ellipse(p, QPointF(50, 82), 36, 8, QColor(0xFA, 0xFA, 0xFA));
    QPainterPath cup;
    cup.moveTo(24, 44);
    cup.lineTo(76, 44);
    cup.cubicTo(76, 70, 66, 80, 50, 80);
    cup.cubicTo(34, 80, 24, 70, 24, 44);
    fillShape(p, cup, QColor(0xFF, 0xFF, 0xFF));
    p.setPen(QPen(QColor(0xBD, 0xBD, 0xBD), 4));
    p.setBrush(Qt::NoBrush);
    // Half a circle from straight down, round the right side, to straight up: the cup's handle.
    p.drawArc(QRectF(68, 50, 16, 16), -90 * 16, 180 * 16);
    ellipse(p, QPointF(50, 44), 26, 6, accent);
    ellipse(p, QPointF(50, 44), 9, 2.6, accent.lighter(160), false);
    p.setPen(QPen(QColor(0xB0, 0xBE, 0xC5), 2.2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        QPainterPath steam;
        const double x = 40 + i * 10;
        steam.moveTo(x, 34);
        steam.cubicTo(x - 5, 28, x + 5, 22, x, 14);
        p.drawPath(steam);
    }
}

void cake(QPainter& p, QColor accent, QRandomGenerator& random) {
    ellipse(p, QPointF(50, 82), 40, 9, QColor(0xFA, 0xFA, 0xFA));
    QPainterPath layers;
    layers.addRoundedRect(QRectF(20, 44, 60, 36), 4, 4);
    fillShape(p, layers, QColor(0x5D, 0x40, 0x37));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xF3, 0xE0));
    p.drawRect(QRectF(21, 60, 58, 5));
    QPainterPath top;
    top.moveTo(18, 46);
    // Eight drips of icing along the edge. The control point's y of 56 to 58 puts their lowest
    // points between 51 and 52, so they are slightly uneven.
    for (int x = 18; x < 82; x += 8) top.quadTo(x + 4, 56 + random.bounded(3), x + 8, 46);
    top.lineTo(82, 40);
    top.lineTo(18, 40);
    top.closeSubpath();
    fillShape(p, top, accent);
    ellipse(p, QPointF(50, 33), 6, 6, QColor(0xC6, 0x28, 0x28));
    p.setPen(QPen(QColor(0x38, 0x8E, 0x3C), 1.6));
    p.drawLine(QPointF(51, 28), QPointF(56, 20));
}

void iceCream(QPainter& p, QColor accent, QRandomGenerator& random) {
    QPainterPath cone;
    cone.moveTo(32, 50);
    cone.lineTo(68, 50);
    cone.lineTo(50, 94);
    cone.closeSubpath();
    fillShape(p, cone, QColor(0xD7, 0x9B, 0x5A));
    p.save();
    // The clip cuts the waffle lines off at the cone's edges. It has to be undone by restore()
    // before the scoops, which lie mostly outside the cone.
    p.setClipPath(cone);
    p.setPen(QPen(QColor(0xB0, 0x7A, 0x3A), 1));
    for (int i = -3; i < 8; ++i) {
        p.drawLine(QPointF(20 + i * 8, 50), QPointF(50 + i * 8, 96));
        p.drawLine(QPointF(80 - i * 8, 50), QPointF(50 - i * 8, 96));
    }
    p.restore();
    ellipse(p, QPointF(40, 46), 14, 13, accent.lighter(125));
    ellipse(p, QPointF(60, 46), 14, 13, accent);
    ellipse(p, QPointF(50, 30), 15, 14, accent.darker(110));
    for (int i = 0; i < 7; ++i) {
        // Only the hue is random; fixed saturation and brightness keep the sprinkles equally
        // vivid.
        p.setPen(QPen(QColor::fromHsv(random.bounded(360), 160, 240), 2, Qt::SolidLine, Qt::RoundCap));
        const QPointF at(40 + random.bounded(20), 20 + random.bounded(16));
        p.drawLine(at, at + QPointF(2.5, 1.5));
    }
}

void cookie(QPainter& p, QColor accent, QRandomGenerator& random) {
    // A folded fortune cookie, its paper slip coming out of the fold.
    QPainterPath left;
    left.moveTo(50, 74);
    left.cubicTo(20, 80, 6, 54, 24, 36);
    left.cubicTo(34, 28, 48, 38, 50, 52);
    left.closeSubpath();
    fillShape(p, left, accent);
    QPainterPath right;
    right.moveTo(50, 74);
    right.cubicTo(80, 80, 94, 54, 76, 36);
    right.cubicTo(66, 28, 52, 38, 50, 52);
    right.closeSubpath();
    fillShape(p, right, accent.darker(110));
    p.save();
    // With the origin at the fold and the axes turned by 24 degrees, the slip and its print can be
    // drawn as a straight strip that comes out tilted down to the right.
    p.translate(50, 64);
    p.rotate(24);
    p.setPen(QPen(QColor(0xBD, 0xBD, 0xBD), 0.8));
    p.setBrush(QColor(0xFF, 0xFF, 0xFF));
    p.drawRect(QRectF(0, -4, 42, 8));
    p.setPen(QPen(QColor(0xC6, 0x28, 0x28), 1.2));
    for (int i = 0; i < 4; ++i) p.drawLine(QPointF(10 + i * 7, 0), QPointF(14 + i * 7 + random.bounded(2), 0));
    p.restore();
}

// Without a default case, a value outside the enumeration draws nothing and leaves just the glow.
void draw(QPainter& p, Food food, QColor accent, QRandomGenerator& random) {
    switch (food) {
    case Food::Burger: burger(p, accent, random); break;
    case Food::Pizza: pizza(p, accent, random); break;
    case Food::Bowl: bowl(p, accent, random); break;
    case Food::Fries: fries(p, accent, random); break;
    case Food::Nuggets: nuggets(p, accent, random); break;
    case Food::Drink: drink(p, accent, random); break;
    case Food::Coffee: coffee(p, accent, random); break;
    case Food::Cake: cake(p, accent, random); break;
    case Food::IceCream: iceCream(p, accent, random); break;
    case Food::Cookie: cookie(p, accent, random); break;
    }
}

// The food in the square `box`, on a soft round plate of light.
void foodIn(QPainter& p, const QRectF& box, Food food, QColor accent, quint32 seed) {
    // The glow fades to fully transparent white at the box's edge, so no rim shows. It is drawn in
    // the picture's own coordinates, before the mapping below.
    QRadialGradient glow(box.center(), box.width() / 2);
    glow.setColorAt(0, QColor(255, 255, 255, 230));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(box);
    p.save();
    // Shifts before scaling, so that the offset stays in picture pixels. In a box 460 pixels wide
    // the factor is 4.6, which puts the point (50, 50) 230 pixels in, at the centre; pen widths
    // grow by the same factor.
    p.translate(box.topLeft());
    p.scale(box.width() / 100.0, box.height() / 100.0);
    QRandomGenerator random(seed);
    draw(p, food, accent, random);
    p.restore();
}

// A size in pixels, not points, keeps the text in proportion to the image whatever the screen's
// resolution. Qt substitutes another family where Inter is not installed.
QFont font(int pixels, QFont::Weight weight) {
    QFont f(QStringLiteral("Inter"));
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

}  // namespace

QByteArray food(Food kind, QColor accent, quint32 seed, int side) {
    QImage image = canvas(QSize(side, side));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A margin of 4 % on each side: a picture of 500 pixels has a box of 460 starting at 20.
    foodIn(p, QRectF(side * 0.04, side * 0.04, side * 0.92, side * 0.92), kind, accent, seed);
    p.end();
    return png(image);
}

QByteArray swatch(QColor colour, int side) {
    QImage image = canvas(QSize(side, side));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient's centre lies up and left of the middle, so the disc looks lit from there.
    QRadialGradient shade(QPointF(side * 0.38, side * 0.35), side * 0.6);
    shade.setColorAt(0, colour.lighter(140));
    shade.setColorAt(1, colour.darker(115));
    // The outline straddles the disc's edge: at a side of 200 it is 6 wide, so 3 of the 16 pixels
    // of margin go to it.
    p.setPen(QPen(colour.darker(140), side * 0.03));
    p.setBrush(shade);
    p.drawEllipse(QRectF(side * 0.08, side * 0.08, side * 0.84, side * 0.84));
    p.end();
    return png(image);
}

QByteArray advert(Food kind, QColor ground, const QString& headline, const QString& line, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient wash(0, 0, size.width(), size.height());
    wash.setColorAt(0, ground.lighter(125));
    wash.setColorAt(1, ground.darker(130));
    // The wash covers each pixel, so this image needs no clearing first, and without an alpha
    // channel it is opaque.
    p.fillRect(image.rect(), wash);
    // A wide or square advert has its food on the right and its text on the left; a tall one has
    // the text above. At 600 x 1000 the text ends at y = 360 and the food, 510 wide, starts at
    // 380.
    const bool wide = size.width() >= size.height();
    const double side = wide ? size.height() * 0.8 : size.width() * 0.85;
    const QRectF foodBox = wide ? QRectF(size.width() - side - size.height() * 0.1, size.height() * 0.1, side, side)
                                : QRectF((size.width() - side) / 2, size.height() * 0.38, side, side);
    // The scatter is seeded by the headline, so adverts of the same food can differ while a
    // repeated call in one run matches.
    foodIn(p, foodBox, kind, ground.lighter(150), quint32(qHash(headline)));
    const QRectF textBox = wide ? QRectF(size.width() * 0.06, size.height() * 0.2, size.width() * 0.5, size.height() * 0.6)
                                : QRectF(size.width() * 0.08, size.height() * 0.06, size.width() * 0.84, size.height() * 0.3);
    // Sized by the shorter side so that both layouts suit it: 1920 x 1080 gives 118 pixels for the
    // headline and 49 for the line below.
    const int headlinePixels = int(std::min(size.width(), size.height()) * 0.11);
    p.setPen(Qt::white);
    p.setFont(font(headlinePixels, QFont::Bold));
    // The headline sits at the bottom of its part of the text box, so a short one stays next to
    // the line below it instead of leaving a gap.
    const QRectF top(textBox.left(), textBox.top(), textBox.width(), textBox.height() * 0.68);
    p.drawText(top, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, headline);
    p.setFont(font(int(headlinePixels * 0.42), QFont::Medium));
    const QRectF bottom(textBox.left(), top.bottom() + headlinePixels * 0.3, textBox.width(), textBox.height() * 0.3);
    p.drawText(bottom, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, line);
    p.end();
    return png(image);
}

QByteArray logo(const QString& name, QColor colour) {
    const QFont nameFont = font(58, QFont::Bold);
    // The badge ends at 190 and the name starts at 214; another 24 pixels follow it. A name 300
    // pixels wide makes a logo of 538 x 200.
    const QSize size(214 + QFontMetrics(nameFont).horizontalAdvance(name) + 24, 200);
    QImage image = canvas(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(10, 10, 180, 180));
    QString initials;
    // Skipping empty parts means that each word has a first letter, even after a double space.
    // "Fish and Chips" yields FAC, of which the badge shows FA.
    for (const QString& word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) initials += word.at(0).toUpper();
    p.setPen(Qt::white);
    p.setFont(font(78, QFont::Bold));
    p.drawText(QRectF(10, 10, 180, 180), Qt::AlignCenter, initials.left(2));
    p.setPen(colour.darker(140));
    p.setFont(nameFont);
    p.drawText(QRectF(214, 0, size.width() - 214, size.height()), Qt::AlignVCenter | Qt::AlignLeft, name);
    p.end();
    return png(image);
}

QByteArray background(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wash(0, 0, 0, size.height());
    // Only 4 % lighter at the top and darker at the bottom, so that the wash stays a quiet
    // backdrop.
    wash.setColorAt(0, colour.lighter(104));
    wash.setColorAt(1, colour.darker(104));
    p.fillRect(image.rect(), wash);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    // The fixed seed gives the same circles for each call with the same size; the colour has no
    // influence on them.
    QRandomGenerator random(7);
    for (int i = 0; i < 40; ++i) {
        // Radii run from 20 to 89 pixels whatever the image's size. Circles near an edge are cut
        // off by it, and where faint ones overlap the white adds up.
        const double r = 20 + random.bounded(70);
        p.drawEllipse(QPointF(random.bounded(size.width()), random.bounded(size.height())), r, r);
    }
    p.end();
    return png(image);
}

}  // namespace DemoPictures
