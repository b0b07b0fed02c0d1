/*
 * Tests Artwork's named pictures by rendering them into ARGB32 images and inspecting pixels. Sizes
 * and viewBoxes must agree, and coverage and colours must meet fixed thresholds. Built pictures
 * must also look like their SVG sources drawn directly with QSvgRenderer. The word test takes its
 * rows from the SVG files in QUIZHOST_ARTWORK_SOURCES, so a new source picture is tested without a
 * change here.
 */
#include "Artwork.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QImage rendered(const QString &name, const QSize &size)
{
    // Converting fixes the pixel format, so qAlpha and the channel helpers read one layout
    // whatever the pixmap's own format is.
    return Artwork::pixmap(name, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) == 255;
    return count;
}

bool isReddish(QRgb pixel)
{
    // A loose test for strong red: (200, 40, 40) passes, while (200, 120, 40) fails on green.
    return qRed(pixel) > 150 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
}

// The mean difference of two pictures of one size, summed over the four channels (0..1020).
double meanDifference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q))
                + std::abs(qAlpha(p) - qAlpha(q));
        }
    }
    // b must have a's size. If every pixel is off by 3 in each channel, the result is 12.
    return sum / (a.width() * a.height());
}

QImage renderedSource(const QString &path, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    // Starts transparent, as the Artwork side does, so uncovered pixels agree.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer(path).render(&painter);
    return image;
}

int brightness(QRgb pixel)
{
    return qRed(pixel) + qGreen(pixel) + qBlue(pixel);
}

} // namespace

class TestArtwork : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void picture_data();
    void picture();
    void unknownNameDrawsNothing();
    void scoreBaselineIsAtRow553();
    void scoreBarLooksAlikeAtAnyHeight_data();
    void scoreBarLooksAlikeAtAnyHeight();
    void wordsAreOutlinesThatLookLikeTheText_data();
    void wordsAreOutlinesThatLookLikeTheText();
};

void TestArtwork::picture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    // Backgrounds and the sample pictures must cover every pixel; cards,
    // buttons and badges may leave their corners clear.
    QTest::addColumn<bool>("opaque");

    const auto add = [](const QString &name, QSize size, bool opaque) {
        // The picture name is also the row name, so a failure names the picture.
        QTest::newRow(name.toUtf8().constData()) << name << size << opaque;
    };
    add(u"main-background"_s, { 1024, 768 }, true);
    add(u"score-background"_s, { 1024, 768 }, true);
    add(u"score-bar"_s, { 57, 400 }, true);
    add(u"sample-banner"_s, { 1024, 125 }, true);
    add(u"sample-cover"_s, { 1024, 768 }, true);
    add(u"question-card"_s, { 752, 472 }, false);
    add(u"answer-card"_s, { 752, 472 }, false);
    add(u"countdown-plate"_s, { 224, 127 }, false);

    struct Button
    {
        const char16_t *name;
        QSize size;
    };
    // Each button and badge also needs a -hover variant of the same size, added in the loop below.
    const Button buttons[] = {
        { u"button-compulsory", { 180, 68 } },
        { u"button-buzzer", { 180, 68 } },
        { u"button-risk", { 180, 68 } },
        { u"button-draw", { 210, 60 } },
        { u"button-answer", { 210, 60 } },
        { u"button-countdown", { 90, 40 } },
        { u"button-scores", { 90, 40 } },
        { u"button-bank", { 90, 40 } },
        { u"button-settings", { 90, 40 } },
        { u"badge-10", { 204, 191 } },
        { u"badge-20", { 204, 191 } },
        { u"badge-30", { 204, 191 } },
    };
    for (const Button &button : buttons) {
        const QString name = QString::fromUtf16(button.name);
        add(name, button.size, false);
        add(name + u"-hover"_s, button.size, false);
    }
}

void TestArtwork::picture()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(bool, opaque);

    QVERIFY(Artwork::exists(name));
    // The natural size must equal the size listed here, which is also the size the picture is
    // rendered at below.
    QCOMPARE(Artwork::naturalSize(name), size);
    // A viewBox that differs from the size would shift or crop the picture
    // when it is stretched over its box.
    const QSvgRenderer svg(Artwork::resourcePath(name));
    QCOMPARE(svg.viewBoxF(), QRectF(QPointF(0, 0), QSizeF(size)));

    const QImage image = rendered(name, size);
    QCOMPARE(image.size(), size);
    const int covered = opaquePixels(image);
    // Opaque pictures must cover every pixel; the others need more than a quarter, such as more
    // than 3,060 of the 12,240 pixels of a 180×68 button.
    if (opaque)
        QCOMPARE(covered, size.width() * size.height());
    else
        QVERIFY2(covered > size.width() * size.height() / 4, qPrintable(u"covers only %1 pixels"_s.arg(covered)));
}

void TestArtwork::unknownNameDrawsNothing()
{
    QVERIFY(!Artwork::exists(u"no-such-picture"_s));
    QVERIFY(!Artwork::exists(QString()));
    // Unknown names give a null pixmap and an empty size rather than a placeholder.
    QVERIFY(Artwork::pixmap(u"no-such-picture"_s, { 10, 10 }).isNull());
    QVERIFY(Artwork::naturalSize(u"no-such-picture"_s).isEmpty());

    QImage canvas(10, 10, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    Artwork::paint(painter, u"no-such-picture"_s, QRectF(0, 0, 10, 10));
    painter.end();
    // The centre staying white shows that paint() drew nothing for an unknown name.
    QCOMPARE(canvas.pixel(5, 5), qRgb(255, 255, 255));
}

void TestArtwork::scoreBaselineIsAtRow553()
{
    // The bars stand on y = 553 (their last row is 552); the red line must
    // start exactly there, with the darker band under it.
    const QImage image = rendered(u"score-background"_s, { 1024, 768 });
    // The left edge, a middle column and the right edge, so the line must span the full width.
    for (int x : { 0, 300, 1023 }) {
        QVERIFY2(!isReddish(image.pixel(x, 552)), "row 552 must still be the field");
        QVERIFY2(isReddish(image.pixel(x, 553)), "row 553 must be the red line");
        // Row 600, below the line, must be darker than the field at row 300.
        QVERIFY(brightness(image.pixel(x, 600)) < brightness(image.pixel(x, 300)));
        // Equal pixels at rows 100 and 500 check that the field does not change down each column.
        QCOMPARE(image.pixel(x, 100), image.pixel(x, 500));
    }
}

void TestArtwork::scoreBarLooksAlikeAtAnyHeight_data()
{
    QTest::addColumn<int>("height");
    QTest::newRow("one pixel") << 1;
    QTest::newRow("two pixels") << 2;
    QTest::newRow("thirteen") << 13;
    // Taller than the 400-pixel reference, so stretching must not show seams.
    QTest::newRow("taller than drawn") << 800;
}

void TestArtwork::scoreBarLooksAlikeAtAnyHeight()
{
    QFETCH(int, height);
    const QImage reference = rendered(u"score-bar"_s, { 57, 400 });
    const QImage image = rendered(u"score-bar"_s, { 57, height });
    // The top, middle and bottom rows of each height are compared with row 200 of the reference;
    // at height 1 all three are row 0.
    for (int y : { 0, height / 2, height - 1 }) {
        for (int x = 0; x < 57; ++x) {
            const QRgb expected = reference.pixel(x, 200);
            const QRgb actual = image.pixel(x, y);
            // A tolerance of 2 per colour channel allows for rounding when the bar is scaled.
            QCOMPARE(qAlpha(actual), 255);
            QVERIFY2(qAbs(qRed(actual) - qRed(expected)) <= 2 && qAbs(qGreen(actual) - qGreen(expected)) <= 2
                    && qAbs(qBlue(actual) - qBlue(expected)) <= 2,
                qPrintable(u"column %1 row %2 differs"_s.arg(x).arg(y)));
        }
    }
}

void TestArtwork::wordsAreOutlinesThatLookLikeTheText_data()
{
    QTest::addColumn<QString>("name");
    const QDir sources(QStringLiteral(QUIZHOST_ARTWORK_SOURCES));
    // One row per source file, named after it; chopped(4) drops the .svg extension.
    for (const QString &file : sources.entryList({ u"*.svg"_s }, QDir::Files))
        QTest::newRow(qPrintable(file)) << file.chopped(4);
}

// The words in the pictures are drawn without a font: the built artwork has
// them as outlines (slanted words excepted), and looks like its source,
// drawn with the fonts, up to the edges' antialiasing.
void TestArtwork::wordsAreOutlinesThatLookLikeTheText()
{
    QFETCH(QString, name);
    QFile built(Artwork::resourcePath(name));
    QVERIFY(built.open(QIODevice::ReadOnly));
    const QByteArray svg = built.readAll();
    // Italic words may stay as text, so the built file must contain <text exactly when it is
    // slanted.
    const bool slanted = svg.contains("font-style=\"italic\"");
    QCOMPARE(svg.contains("<text"), slanted);

    const QString source = QStringLiteral(QUIZHOST_ARTWORK_SOURCES "/") + name + u".svg"_s;
    // The source's default size sets the canvas, so both sides render at the same size.
    const QSize size = QSvgRenderer(source).defaultSize();
    QImage drawn(size, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        Artwork::paint(painter, name, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    // A mean below 15 of the possible 1020 allows edge antialiasing differences.
    QVERIFY2(meanDifference(drawn, renderedSource(source, size)) < 15.0, qPrintable(name));
}

QTEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
