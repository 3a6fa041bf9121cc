#pragma once

#include <QString>

/// An image subtitle as DVDs carry it, written by hand: "<stem>.idx" (the index, naming `language`)
/// and "<stem>.sub" (MPEG program stream sectors), one cue from `from` to `to` seconds drawing a
/// white box in the lower half of a 320×240 picture. ffmpeg makes no such pair from text.
namespace VobSubPair {

[[nodiscard]] bool write(const QString& stem, const QString& language, double from, double to);

} // namespace VobSubPair
