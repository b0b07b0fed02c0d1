/*
 * Collects the window's shown picture boxes and image buttons, each with its artwork name and
 * current size, and hands the whole list to Artwork::prefetch in one call.
 */
#include "ArtworkPrefetch.h"

#include "Artwork.h"
#include "ImageButton.h"
#include "PictureBox.h"

void prefetchShownArtwork(const QWidget &window)
{
    QList<Artwork::Picture> pictures;
    for (const PictureBox *box : window.findChildren<PictureBox *>()) {
        // isVisibleTo includes children of a window not yet shown; boxes holding decoded picture
        // data have no artwork name and are skipped.
        if (box->isVisibleTo(&window) && !box->artworkName().isEmpty())
            pictures.append({ box->artworkName(), box->size() });
    }
    for (const ImageButton *button : window.findChildren<ImageButton *>()) {
        if (button->isVisibleTo(&window))
            pictures.append({ button->artworkName(), button->size() });
    }
    Artwork::prefetch(pictures);
}
