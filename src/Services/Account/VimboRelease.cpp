/*
 * Converts a release row to and from the backend's JSON and builds the bytes its signature covers.
 * Both directions share the same keys, so renaming one means changing both.
 */
#include "Services/Account/VimboRelease.h"

using namespace Qt::Literals::StringLiterals;

QByteArray VimboRelease::signedText() const
{
    // A row without an arch signs an empty line in its place. The digest is lowered here, so
    // "AB12" and "ab12" give the same bytes.
    return "vimbo-release\n" + version.toUtf8() + '\n' + arch.value_or(QString()).toUtf8() + '\n'
        + sha256.toLower().toUtf8() + '\n';
}

QJsonObject VimboRelease::toJson() const
{
    QJsonObject object { { u"version"_s, version }, { u"channel"_s, channel }, { u"download_url"_s, downloadUrl },
        { u"sha256"_s, sha256 } };
    if (arch)
        object.insert(u"arch"_s, *arch);
    if (notes)
        object.insert(u"notes"_s, *notes);
    if (signature)
        object.insert(u"signature"_s, *signature);
    return object;
}

void readFields(StrictJson::FieldReader& in, VimboRelease& out)
{
    out.version = in.required<QString>("version"_L1);
    out.channel = in.required<QString>("channel"_L1);
    out.arch = in.optional<QString>("arch"_L1);
    out.notes = in.optional<QString>("notes"_L1);
    out.downloadUrl = in.required<QString>("download_url"_L1);
    out.sha256 = in.required<QString>("sha256"_L1);
    out.signature = in.optional<QString>("signature"_L1);
}
