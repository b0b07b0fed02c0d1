/*
 * Draws the results on a single A4 page of a PDF streamed into a QIODevice: the title picture
 * across the text width, a heading with the date, the standings table sized to leave room, then
 * the bar chart in what remains. The title, heading and table each return the height they used, so
 * write() moves a running top down through them in that order. A Page pairs the cairo context with
 * one Pango context from a private font map, and every text goes through drawText, which builds a
 * fresh layout per call. The bytes reach the device through writeTo, and any cairo error along the
 * way becomes a failure.
 */
#include "ResultsPdf.h"

#include "ResultsData.h"

#include <QIODevice>
#include <QImage>

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

// Written with cairo and Pango rather than QPdfWriter: Pango hands cairo the
// text of every glyph run, so a CJK character whose glyph the font shares
// with a Kangxi radical (比 and ⽐, 一 and ⼀) copies and searches as itself.
// QPdfWriter maps each glyph back to the lowest code point that uses it.

namespace {

// Page units are points (1/72 inch).
constexpr double a4Width = 595.276;
constexpr double a4Height = 841.89;
// Kept on every side, and also where the title picture is placed.
constexpr double margin = 40;
const char *const faceName = "Noto Sans CJK SC";

// Channels from 0 to 1, as cairo takes them.
struct Colour
{
    double r, g, b;
};
constexpr Colour ink { 0x20 / 255.0, 0x20 / 255.0, 0x20 / 255.0 };
constexpr Colour rule { 0xb0 / 255.0, 0xb0 / 255.0, 0xb0 / 255.0 };
constexpr Colour barRed { 0xc8 / 255.0, 0x10 / 255.0, 0x1e / 255.0 };

// In page points, with y growing downward as in cairo's default space.
struct Rect
{
    double x, y, width, height;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
};

// Where the page is drawn and how its texts are laid out.
struct Page
{
    cairo_t *cr;
    PangoContext *text;
};

// Where a text block sits inside its box, across and down.
enum class Across { Left, Centre };
enum class Down { Top, Middle, Bottom };

void setColour(cairo_t *cr, const Colour &c)
{
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

Colour shade(const Colour &c, double factor)
{
    return { std::min(1.0, c.r * factor), std::min(1.0, c.g * factor), std::min(1.0, c.b * factor) };
}

// One block of text in a box, as the page's painter draws it: across and
// down within the box, wrapped at its width when asked, never clipped.
void drawText(PangoContext *context, cairo_t *cr, const Rect &box, const QString &text, double size, Across across,
    Down down, bool bold = false, bool wrap = false)
{
    // Brings the Pango context in line with cr's current transformation and font options before
    // the layout is measured.
    pango_cairo_update_context(cr, context);
    std::unique_ptr<PangoLayout, decltype(&g_object_unref)> layout(pango_layout_new(context), g_object_unref);
    std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)> font(
        pango_font_description_new(), pango_font_description_free);
    pango_font_description_set_family(font.get(), faceName);
    // Absolute size means size is in device units, points here, and Pango counts in PANGO_SCALE
    // units.
    pango_font_description_set_absolute_size(font.get(), size * PANGO_SCALE);
    pango_font_description_set_weight(font.get(), bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout.get(), font.get());
    if (wrap) {
        // Only a wrapped text gets a width; an unwrapped one stays on one line per paragraph,
        // however long.
        pango_layout_set_width(layout.get(), int(box.width * PANGO_SCALE));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    }
    // With a width set, Pango centres each line inside the box; without one, the x offset below
    // centres the whole block.
    pango_layout_set_alignment(layout.get(), across == Across::Centre ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
    const QByteArray utf8 = text.toUtf8();
    pango_layout_set_text(layout.get(), utf8.constData(), int(utf8.size()));

    PangoRectangle logical;
    // Logical extents rather than ink ones, so texts of one size line up by full line height and
    // not by their glyphs' outlines.
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    const double width = double(logical.width) / PANGO_SCALE;
    const double height = double(logical.height) / PANGO_SCALE;
    double x = box.x;
    // Box 100 wide, text 40 wide gives x += 30; a text wider than the box gets a negative offset
    // and spills evenly on both sides.
    if (!wrap && across == Across::Centre)
        x += (box.width - width) / 2;
    double y = box.y;
    if (down == Down::Middle)
        y += (box.height - height) / 2;
    else if (down == Down::Bottom)
        y += box.height - height;
    // The current point becomes the layout's top-left corner.
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout.get());
}

void drawLine(cairo_t *cr, double x1, double y1, double x2, double y2, const Colour &colour, double width)
{
    setColour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
}

// Draws the title picture across the page; returns the height used. A JPEG
// goes into the file as it is.
double drawTitle(cairo_t *cr, const QByteArray &titlePicture, double width)
{
    // An empty or unreadable picture gives a null image, so the page simply has no title and the
    // returned height is 0.
    const QImage picture = QImage::fromData(titlePicture).convertToFormat(QImage::Format_RGB32);
    if (picture.isNull() || picture.width() == 0)
        return 0;
    // cairo's RGB24 is QImage's RGB32: one native 32-bit word per pixel.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, picture.width());
    // If the row padding differs, the picture is left out rather than handed to cairo with the
    // wrong stride.
    if (stride != picture.bytesPerLine())
        return 0;
    // The pixels live as long as the surface, which the page may keep until the file is finished.
    auto *pixels = new QImage(picture);
    cairo_surface_t *image = cairo_image_surface_create_for_data(
        const_cast<uchar *>(pixels->constBits()), CAIRO_FORMAT_RGB24, pixels->width(), pixels->height(), stride);
    // Only this key's address matters; being static, it is the same for every call.
    static cairo_user_data_key_t pixelsKey;
    cairo_surface_set_user_data(image, &pixelsKey, pixels, [](void *kept) { delete static_cast<QImage *>(kept); });
    // A JPEG is recognised by its leading FF D8 bytes; cairo gets its own copy, freed through the
    // callback once cairo no longer needs it.
    if (titlePicture.startsWith("\xFF\xD8")) {
        auto *jpeg = new QByteArray(titlePicture);
        cairo_surface_set_mime_data(
            image, CAIRO_MIME_TYPE_JPEG, reinterpret_cast<const unsigned char *>(jpeg->constData()), jpeg->size(),
            [](void *bytes) { delete static_cast<QByteArray *>(bytes); }, jpeg);
    }
    // Keeps the aspect ratio: a 1000×200 picture across 515.276 points is 103.06 points high.
    const double height = width * picture.height() / picture.width();
    cairo_save(cr);
    cairo_translate(cr, margin, margin);
    // Maps the picture's pixels onto width × height points, with its corner placed at the top-left
    // margin.
    cairo_scale(cr, width / picture.width(), height / picture.height());
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    // Only this function's reference goes; the pixels are freed through the user-data callback
    // when the surface itself goes.
    cairo_surface_destroy(image);
    return height;
}

double drawHeading(const Page &page, const ResultsData &data, double top, double width)
{
    cairo_t *cr = page.cr;
    setColour(cr, ink);
    drawText(page.text, page.cr, { margin, top, width, 34 }, u"比赛成绩"_s, 22, Across::Centre, Down::Middle, true);
    const QString date = data.madeAt.toString(u"yyyy年M月d日 HH:mm"_s);
    drawText(page.text, page.cr, { margin, top + 36, width, 18 }, date, 11, Across::Centre, Down::Middle);
    // The title takes 34, a gap 2 and the date 18, 54 in all; 60 leaves a small gap under the
    // date.
    return 60;
}

double drawTable(const Page &page, const ResultsData &data, double top, double width, double room)
{
    cairo_t *cr = page.cr;
    // The standings plus the header row.
    const int rows = int(data.standings.size()) + 1;
    // Room 400 for 10 teams is 11 rows, 36.4 each, clamped to 22; for 60 teams it is 6.56, raised
    // to 8.
    const double rowHeight = std::clamp(room / rows, 8.0, 22.0);
    const double columns[] = { width * 0.2, width * 0.55, width * 0.25 };
    // The font follows the row height, at most 12: a 22-point row gives 12.1, hence 12, and an
    // 8-point row gives 4.4.
    const double size = std::min(rowHeight * 0.55, 12.0);
    auto drawRow = [&](double y, const QStringList &cells, bool bold) {
        double x = margin;
        for (int c = 0; c < 3; ++c) {
            // Each cell keeps 6 points clear on either side; the team column is left-aligned and
            // the others are centred.
            drawText(page.text, page.cr, { x + 6, y, columns[c] - 12, rowHeight }, cells.at(c), size,
                c == 1 ? Across::Left : Across::Centre, Down::Middle, bold);
            x += columns[c];
        }
    };
    setColour(cr, ink);
    drawRow(top, Results::standingsHeader(), true);
    for (int i = 0; i < data.standings.size(); ++i) {
        const Standing &s = data.standings.at(i);
        setColour(cr, ink);
        drawRow(top + rowHeight * (i + 1), { QString::number(s.place), s.team, QString::number(s.score) }, false);
    }
    // rows + 1 rules: one above the header, one under each row. The one under the header is then
    // redrawn darker and thicker.
    for (int i = 0; i <= rows; ++i)
        drawLine(cr, margin, top + rowHeight * i, margin + width, top + rowHeight * i, rule, 0.6);
    drawLine(cr, margin, top + rowHeight, margin + width, top + rowHeight, ink, 1.2);
    return rowHeight * rows;
}

// The scoreboard's chart: one red bar per team on a common baseline, in the
// score table's order, the score above and the name under each bar.
void drawChart(const Page &page, const ResultsData &data, const Rect &area)
{
    cairo_t *cr = page.cr;
    const int n = int(data.teams.size());
    if (n == 0)
        return;
    // Starting at 0, a field of scores that are all zero or negative leaves highest at 0, and no
    // bar is drawn.
    qint64 highest = 0;
    for (const Standings::Team &team : data.teams)
        highest = std::max(highest, team.score);
    const double labelHeight = 16;
    const double nameHeight = 30;
    // From the bottom: 30 points for the names under the baseline, then the bars, then 16 points
    // for the tallest bar's score.
    const double baseline = area.bottom() - nameHeight;
    const double fullBar = baseline - area.y - labelHeight;
    const double step = area.width / n;
    // 515.276 points for 4 teams is a 128.8 step, and 0.6 of it is 77.3, capped at 57; for 20
    // teams the step is 25.8 and the bar 15.5.
    const double barWidth = std::min(step * 0.6, 57.0);
    drawLine(cr, area.x, baseline, area.right(), baseline, barRed, 1);
    for (int i = 0; i < n; ++i) {
        const Standings::Team &team = data.teams.at(i);
        const double centre = area.x + step * (i + 0.5);
        // Below zero the bar is not drawn, as on the scoreboard.
        const double height = highest > 0 && team.score > 0 ? fullBar * double(team.score) / double(highest) : 0;
        const Rect bar { centre - barWidth / 2, baseline - height, barWidth, height };
        if (height > 0) {
            // A horizontal gradient across the bar, dark at both edges and lightest at 45% of its
            // width.
            cairo_pattern_t *stripe = cairo_pattern_create_linear(bar.x, 0, bar.right(), 0);
            const Colour dark = shade(barRed, 1 / 1.3);
            const Colour light = shade(barRed, 1.35);
            cairo_pattern_add_color_stop_rgb(stripe, 0, dark.r, dark.g, dark.b);
            cairo_pattern_add_color_stop_rgb(stripe, 0.45, light.r, light.g, light.b);
            cairo_pattern_add_color_stop_rgb(stripe, 1, dark.r, dark.g, dark.b);
            cairo_rectangle(cr, bar.x, bar.y, bar.width, bar.height);
            cairo_set_source(cr, stripe);
            cairo_fill(cr);
            cairo_pattern_destroy(stripe);
        }
        setColour(cr, ink);
        // The score sits just above the bar's top, or on the baseline when there is no bar.
        drawText(page.text, page.cr, { centre - step / 2, bar.y - labelHeight, step, labelHeight },
            QString::number(team.score), 10, Across::Centre, Down::Bottom);
        // Names wrap within one step's width; drawText does not clip, so a name longer than two
        // lines runs below the box.
        drawText(page.text, page.cr, { centre - step / 2, baseline + 2, step, nameHeight - 2 }, team.name, 10,
            Across::Centre, Down::Top, false, true);
    }
}

// Called by cairo with each chunk of the file; a short write becomes a write error, which surfaces
// in the status checked at the end.
cairo_status_t writeTo(void *closure, const unsigned char *bytes, unsigned int length)
{
    auto *out = static_cast<QIODevice *>(closure);
    return out->write(reinterpret_cast<const char *>(bytes), length) == qint64(length) ? CAIRO_STATUS_SUCCESS
                                                                                       : CAIRO_STATUS_WRITE_ERROR;
}

} // namespace

Outcome ResultsPdf::write(const ResultsData &data, const QByteArray &titlePicture, QIODevice &out)
{
    // A failed surface shows up in its status, checked at the end, not as a null pointer.
    cairo_surface_t *surface = cairo_pdf_surface_create_for_stream(writeTo, &out, a4Width, a4Height);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "比赛成绩");
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "quizhost");
    cairo_t *cr = cairo_create(surface);
    // A font map of this page's own, let go with it: the file leaves nothing behind.
    PangoFontMap *fonts = pango_cairo_font_map_new();
    PangoContext *text = pango_font_map_create_context(fonts);
    const Page page { cr, text };

    const double width = a4Width - 2 * margin;
    // Without a picture the heading starts 12 points below the top margin.
    double top = margin + drawTitle(cr, titlePicture, width) + 12;
    top += drawHeading(page, data, top, width) + 8;
    const double bottom = a4Height - margin;
    // The chart gets half of the space left, at most 260 points; the table gets the rest, less a
    // 24-point gap.
    const double chartHeight = std::min(260.0, (bottom - top) * 0.5);
    top += drawTable(page, data, top, width, bottom - top - chartHeight - 24) + 24;
    // The chart is given at least 60 points even when the table has run lower than planned.
    drawChart(page, data, { margin, top, width, std::max(bottom - top, 60.0) });

    cairo_show_page(cr);
    // Read before the context is destroyed; a cairo context keeps its first error.
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    g_object_unref(text);
    g_object_unref(fonts);
    // Finishing writes out the rest of the file through writeTo, so write errors show in the
    // surface status only after this call.
    cairo_surface_finish(surface);
    const cairo_status_t finished = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (drawn != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS)
        return Outcome::failure(u"无法生成PDF文件"_s);
    return Outcome::success();
}
