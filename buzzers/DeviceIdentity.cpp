/*
 * Builds and reads back the text that tells one keyboard from another. It prefers the name of a
 * by-path link that leads to the device node, and falls back to the USB vendor and product as
 * four-digit hex. isIdentity and findInText find such text again at the end of a stored
 * "name,identity" string, and isUnique separates port-based identities from model-based ones.
 */
#include "DeviceIdentity.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString byPathPrefix = u"by-path:"_s;
const QString productPrefix = u"product:"_s;

} // namespace

QString DeviceIdentity::byPathLink(const QString &deviceNode, const QString &linkFolder)
{
    if (deviceNode.isEmpty())
        return {};
    // Resolves symlinks; the result is empty when the node does not exist, so a missing device
    // matches no link.
    const QString node = QFileInfo(deviceNode).canonicalFilePath();
    if (node.isEmpty())
        return {};
    // System is included so that links to device nodes are listed as well. Sorting by name means
    // the first matching link in name order wins.
    const QFileInfoList links
        = QDir(linkFolder).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &link : links) {
        if (link.isSymLink() && link.canonicalFilePath() == node)
            return link.fileName();
    }
    return {};
}

QString DeviceIdentity::identity(
    const QString &deviceNode, std::optional<UsbProduct> product, const QString &linkFolder)
{
    if (const QString link = byPathLink(deviceNode, linkFolder); !link.isEmpty())
        return byPathPrefix + link;
    // A vendor and product of 0:0 counts as no product. Vendor 0x1 with product 0x2a gives
    // "product:0001:002a".
    if (product && (product->vendor != 0 || product->product != 0)) {
        return productPrefix
            + u"%1:%2"_s.arg(product->vendor, 4, 16, QChar(u'0')).arg(product->product, 4, 16, QChar(u'0'));
    }
    return {};
}

bool DeviceIdentity::isIdentity(const QString &text)
{
    // A bare prefix with nothing after it is not an identity.
    return (text.startsWith(byPathPrefix) && text.size() > byPathPrefix.size())
        || (text.startsWith(productPrefix) && text.size() > productPrefix.size());
}

bool DeviceIdentity::isUnique(const QString &identity)
{
    return identity.startsWith(byPathPrefix);
}

qsizetype DeviceIdentity::findInText(const QString &text)
{
    qsizetype found = -1;
    for (const QString &prefix : { byPathPrefix, productPrefix }) {
        // The later of the two matches wins. In "USB Buzzer,by-path:x" the comma is at 10, and
        // mid(11) is checked as an identity.
        const qsizetype at = text.lastIndexOf(u',' + prefix);
        if (at > found && isIdentity(text.mid(at + 1)))
            found = at;
    }
    return found;
}
