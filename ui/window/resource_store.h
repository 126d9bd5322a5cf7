// Named strings, images, pixmaps and cursors of a resource-catalogue chain:
// the process's strings and icons, or a document's own catalogue.
#pragma once

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QString>

struct ResourceCatalog;

class ResourceStore {
public:
    // The store over the process's current string catalogue, which chains to
    // the fallback strings and the image catalogue.
    ResourceStore();
    // The store over catalog and what it chains to; it frees nothing.
    explicit ResourceStore(ResourceCatalog* catalog);

    // The bitmap stored under name, decoded; null when absent or unreadable.
    QImage image(const QString& name) const;
    QPixmap pixmap(const QString& name) const;
    // True when an image is stored under name.
    bool hasImage(const QString& name) const;
    // The string stored under key; empty when absent.
    QString string(const QString& key) const;
    // The cursor drawn by the bitmap name + "_color", or by the bitmap name
    // when that is absent, with its hot spot at the integers
    // H + "_hotspot_x" and H + "_hotspot_y" (0 when absent), H being
    // hotSpotName, or name when that is null. The arrow when name is null
    // or neither bitmap is there, whatever the hot-spot entries say.
    QCursor cursor(const QString& name, const QString& hotSpotName = QString()) const;

    ResourceCatalog* catalog() const { return m_catalog; }

private:
    ResourceCatalog* m_catalog = nullptr;
};

// The cursor a platform without colour cursors shows for image: black
// where a pixel is opaque (alpha 128 or more) and dark (grey level below
// 128), white where it is opaque and light, see-through where it is
// transparent; hot spot (hotX, hotY). The arrow for a null image.
QCursor twoColourCursor(const QImage& image, int hotX, int hotY);
