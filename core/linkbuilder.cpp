/*
 * Joins fixed markup with the caller's code, URL, title and img tag into the link texts. The image
 * and text links share one anchor start and one impression pixel, while the mail link is the bare
 * redirect URL. Of the caller's texts only the product URL is altered, by EncodeRedirectUrl; the
 * others go in as given.
 */
#include "core/linkbuilder.h"

#include "core/webstandard.h"

#include <initializer_list>

namespace {

constexpr QStringView CrLf = u"\r\n";

QString concat(std::initializer_list<QStringView> pieces)
{
    qsizetype size = 0;
    for (const QStringView piece : pieces)
        size += piece.size();
    QString out;
    out.reserve(size);
    for (const QStringView piece : pieces)
        out.append(piece);
    return out;
}

QString anchorStart(QStringView code, QStringView urlText)
{
    // The encoded URL is a temporary that lives until the end of the full expression, so the view
    // of it in the list stays valid while concat copies it.
    return concat({u"<a href=\"", ClickRedirectBase, code, u"&a8ejpredirect=", EncodeRedirectUrl(urlText),
                   u"\" target=\"_blank\">"});
}

QString impressionPixel(QStringView code)
{
    return concat(
        {u"<img border=\"0\" width=\"1\" height=\"1\" src=\"", ImpressionPixelBase, code, u"\" alt=\"\">"});
}

} // namespace

QString MakeImageTag(const std::optional<QString> &pictureUrl, QStringView widthCaption)
{
    if (!pictureUrl)
        return {};
    QString width;
    // A caption of 120 gives width="120" with a space on either side; otherwise width stays empty
    // and adds nothing to the tag.
    if (!widthCaption.isEmpty() && widthCaption != NoWidthCaption)
        width = concat({u" width=\"", widthCaption, u"\" "});
    return concat({u"<img border=\"0\" alt=\"\" src=\"", *pictureUrl, u"\"", width, u">"});
}

QString previewText(QStringView imageTag)
{
    return concat({u"<HTML><BODY style=\"margin:0px;\">", imageTag, u"</BODY></HTML>"});
}

QString makeImageLink(QStringView code, QStringView urlText, QStringView imageTag)
{
    return concat({anchorStart(code, urlText), CrLf, imageTag, u"</a>", CrLf, impressionPixel(code)});
}

QString makeTextLink(QStringView code, QStringView urlText, QStringView title)
{
    return concat({anchorStart(code, urlText), title, u"</a>", CrLf, impressionPixel(code)});
}

QString makeMailLink(QStringView code, QStringView urlText)
{
    return concat({ClickRedirectBase, code, u"&a8ejpredirect=", EncodeRedirectUrl(urlText)});
}
