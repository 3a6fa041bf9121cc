#pragma once

#include <QByteArray>
#include <QSize>

/// Pictures built to cost a decoder far more than their bytes say, and ordinary ones beside them.
namespace HostilePictures {

/// A picture of `size` in one colour as Qt writes it in `format` ("JPEG", "PNG", "TIFF"…).
[[nodiscard]] QByteArray plain(QSize size, const char* format);
/// A progressive JPEG of `size` as Qt writes it (ten scans), its last scan written again until it
/// holds `scans` (at least ten). That scan says "nothing more" for the whole picture in a few
/// bytes, and the decoder passes over every block of the picture for each copy.
[[nodiscard]] QByteArray manyScans(QSize size, int scans);
/// A JPEG of `size` in one colour, Huffman coded as image servers write them, of `components` (1,
/// 3, or 4 for CMYK) each sampled at every pixel: in one scan, or progressive in `scans` (more than
/// `components`: the DC coefficients of all, then bands of the others of each in turn). Its data
/// takes a bit a block, so that its bytes are some thousandth of the coefficients it declares.
[[nodiscard]] QByteArray oneColourJpeg(QSize size, int components, int scans);
/// `jpeg` with comments after its start that bring it to `bytes` (at least 4 more than it holds).
[[nodiscard]] QByteArray withComment(const QByteArray& jpeg, qsizetype bytes);
/// A PNG of a black picture of `size` in RGB, whose data is a stream of zeros written as copies
/// of the bytes before: 13 bits for 258 bytes of rows, whatever the size it declares.
[[nodiscard]] QByteArray blackPng(QSize size);
/// A black PNG of `size` as `blackPng`, whose data holds `extra` zero bytes after its rows.
[[nodiscard]] QByteArray overfullPng(QSize size, qint64 extra);
/// A small PNG of `size` with `chunks` compressed text chunks, each inflating to `inflated` bytes.
[[nodiscard]] QByteArray pngWithTexts(QSize size, int chunks, qint64 inflated);
/// A TIFF of `size` as Qt writes it, its header then declaring `declared`.
[[nodiscard]] QByteArray tiff(QSize size, QSize declared);
/// A zlib stream of `count` zero bytes, without compressing them: a literal zero, then copies of
/// the 258 bytes before, in fixed codes.
[[nodiscard]] QByteArray zeros(qint64 count);

} // namespace HostilePictures
