#include "PictureFile.h"

#include <QImageReader>

bool isDisplayablePicture(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // Decoded whole, as the screens do: a cut-off file or one too large to
    // show is refused as well as one that is no picture at all.
    return !reader.read().isNull();
}
