/*
 * Checks ImageButton as a Qt widget: its second argument becomes the accessible name of a
 * Button-role widget, a click emits clicked only while the button is shown, and what it paints is
 * exactly the named artwork, or that artwork's "-hover" variant while the pointer is over it or it
 * is held down. The helpers render the button alone into a transparent image and feed it enter and
 * leave events directly, so no real pointer is needed.
 */
#include "Artwork.h"
#include "ImageButton.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Both sides of each image comparison are brought to this one pixel format, since QImage equality
// also compares formats.
QImage asImage(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Only what the button paints itself, without a window background under it.
QImage painted(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Empty render flags leave out the window background and child widgets, so the transparent
    // fill stays wherever the button paints nothing.
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

void hover(QWidget *widget, bool over)
{
    if (over) {
        // Local, window and global positions are all (5, 5); sendEvent delivers before it returns,
        // so isHighlighted can be checked at once.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &leave);
    }
}

} // namespace

class TestImageButton : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wordsAreTheAccessibleName();
    void clickEmitsClicked();
    void drawsOnlyItsPictures();
};

void TestImageButton::wordsAreTheAccessibleName()
{
    ImageButton button(u"button-draw"_s, u"随机出题"_s);
    QCOMPARE(button.accessibleName(), u"随机出题"_s);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&button);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), u"随机出题"_s);
    QCOMPARE(accessible->role(), QAccessible::Button);

    QCOMPARE(button.sizeHint(), QSize(210, 60));
    QCOMPARE(button.focusPolicy(), Qt::NoFocus);
    QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
}

void TestImageButton::clickEmitsClicked()
{
    QWidget window;
    auto *button = new ImageButton(u"badge-20"_s, u"20"_s, &window);
    // The offset of (10, 10) makes the later window click at (112, 110) hit the same spot as (102,
    // 100) in the button, which must then not reach the hidden button.
    button->setGeometry(10, 10, 204, 191);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QSignalSpy clicked(button, &ImageButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(102, 100));
    QCOMPARE(clicked.count(), 1);

    button->hide();
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(112, 110));
    QCOMPARE(clicked.count(), 1);
}

void TestImageButton::drawsOnlyItsPictures()
{
    // A painted caption or the wrong picture would make the button differ
    // from its artwork at the same size.
    ImageButton button(u"button-compulsory"_s, u"必答题"_s);
    button.resize(180, 68);
    const QImage normal = asImage(Artwork::pixmap(u"button-compulsory"_s, button.size()));
    const QImage highlighted = asImage(Artwork::pixmap(u"button-compulsory-hover"_s, button.size()));
    QVERIFY(normal != highlighted);

    QVERIFY(!button.isHighlighted());
    QCOMPARE(painted(button), normal);

    hover(&button, true);
    QVERIFY(button.isHighlighted());
    QCOMPARE(painted(button), highlighted);

    hover(&button, false);
    QVERIFY(!button.isHighlighted());
    button.setDown(true);
    QVERIFY(button.isHighlighted());
    QCOMPARE(painted(button), highlighted);
}

QTEST_MAIN(TestImageButton)
#include "tst_imagebutton.moc"
