/*
 * Answers are built as values, a status with its phrase, a sorted map of headers and a body, and
 * the status line and headers are then turned into bytes. json() and text() both take
 * Content-Length from the encoded body, and headerData() leaves that body out, so the caller has
 * to send it after the head. A separate table gives a file's content type from its extension.
 */
#include "Services/Remote/HTTPResponse.h"

#include <QHash>

using namespace Qt::StringLiterals;

QString HTTPResponse::raison(int status)
{
    switch (status) {
    case 200:
        return u"OK"_s;
    case 206:
        return u"Partial Content"_s;
    case 400:
        return u"Bad Request"_s;
    case 401:
        return u"Unauthorized"_s;
    case 403:
        return u"Forbidden"_s;
    case 404:
        return u"Not Found"_s;
    case 405:
        return u"Method Not Allowed"_s;
    case 413:
        return u"Content Too Large"_s;
    case 416:
        return u"Range Not Satisfiable"_s;
    case 500:
        return u"Internal Server Error"_s;
    case 503:
        return u"Service Unavailable"_s;
    default:
        return u"Status"_s;
    }
}

HTTPResponse HTTPResponse::json(const QByteArray& body, int status)
{
    return HTTPResponse { status, raison(status),
        { { u"Cache-Control"_s, u"no-store"_s }, { u"Content-Length"_s, QString::number(body.size()) },
            { u"Content-Type"_s, u"application/json; charset=utf-8"_s } },
        body };
}

HTTPResponse HTTPResponse::text(const QString& message, int status)
{
    // Encoded first because the length counts bytes, not characters: "é" is one QChar but two
    // bytes in UTF-8, and a length taken from `message` would announce too short a body.
    const QByteArray body = message.toUtf8();
    return HTTPResponse { status, raison(status),
        { { u"Content-Length"_s, QString::number(body.size()) },
            { u"Content-Type"_s, u"text/plain; charset=utf-8"_s } },
        body };
}

QByteArray HTTPResponse::headerData() const
{
    // QMap orders QString keys by their UTF-16 code units: upper case before lower case.
    QString head = u"HTTP/1.1 %1 %2\r\n"_s.arg(status).arg(reason);
    for (auto header = headers.cbegin(); header != headers.cend(); ++header)
        head += header.key() + u": "_s + header.value() + u"\r\n"_s;
    // The blank line that ends the head. Without it the reader would take the body for more
    // headers.
    head += u"\r\n"_s;
    return head.toUtf8();
}

QString MediaType::forFile(const QString& nameOrPath)
{
    static const QHash<QString, QString> Types {
        { u"mkv"_s, u"video/x-matroska"_s },
        { u"mp4"_s, u"video/mp4"_s },
        { u"m4v"_s, u"video/mp4"_s },
        { u"avi"_s, u"video/x-msvideo"_s },
        { u"wmv"_s, u"video/x-ms-wmv"_s },
        { u"mov"_s, u"video/quicktime"_s },
        { u"webm"_s, u"video/webm"_s },
        { u"srt"_s, u"application/x-subrip"_s },
        { u"ass"_s, u"text/x-ssa"_s },
        { u"ssa"_s, u"text/x-ssa"_s },
        { u"vtt"_s, u"text/vtt"_s },
        { u"jpg"_s, u"image/jpeg"_s },
        { u"jpeg"_s, u"image/jpeg"_s },
        { u"png"_s, u"image/png"_s },
    };
    // Cutting the folders off first keeps a dot in one of them from passing for an extension:
    // "films.old/readme" leaves "readme", which has no dot and gets the default type.
    const QString name = nameOrPath.section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return u"application/octet-stream"_s;
    // The keys are in lower case, so "Film.MKV" is looked up as "mkv". A name ending in a dot
    // gives an empty extension, which is not in the table and falls to the default.
    return Types.value(name.sliced(dot + 1).toLower(), u"application/octet-stream"_s);
}
