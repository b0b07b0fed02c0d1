#pragma once

#include <QByteArray>
#include <QString>

// An SVG document with each upright <text> element replaced by a <path> of its
// glyph outlines, placed as the SVG renderer places the text (baseline at y,
// text-anchor start, middle or end) and painted with the text's own fill,
// stroke, opacity and transform. Everything else is copied as it is.
namespace SvgTextOutline {

// Empty and `error` set when the document is not well-formed, or when a text's
// words cannot all be drawn in the font family it names (not installed, or a
// character missing from it): the outlines are those of the family asked for,
// never of a face the system substitutes.
QByteArray outline(const QByteArray &svg, QString *error);

} // namespace SvgTextOutline
