#!/usr/bin/env python3
"""Saves the X display's screen, or a part of it, as a PNG file, with nothing but Python and libX11.

    screen-png.py <file.png> [x y width height]

Reads the picture from the X server of $DISPLAY (an Xvfb in the tests), so it shows what a user
would see there, windows of every program included.
"""
import ctypes
import ctypes.util
import struct
import sys
import zlib


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, up to the colour masks; the rest is not read.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


def grab(area):
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XDisplayWidth.argtypes = x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]

    dpy = x11.XOpenDisplay(None)
    if not dpy:
        sys.exit("screen-png: no X display")
    if area is None:
        area = (0, 0, x11.XDisplayWidth(dpy, 0), x11.XDisplayHeight(dpy, 0))
    x, y, width, height = area
    all_planes, z_pixmap = 0xFFFFFFFF, 2
    image = x11.XGetImage(dpy, x11.XDefaultRootWindow(dpy), x, y, width, height, all_planes, z_pixmap)
    if not image:
        sys.exit("screen-png: the X server gave no picture of %dx%d+%d+%d" % (width, height, x, y))
    im = image.contents
    if im.bits_per_pixel != 32:
        sys.exit("screen-png: %d bits per pixel are not handled" % im.bits_per_pixel)
    raw = ctypes.string_at(im.data, im.bytes_per_line * im.height)
    masks = (im.red_mask, im.green_mask, im.blue_mask)
    order = "little" if im.byte_order == 0 else "big"
    stride = im.bytes_per_line
    x11.XFree(im.data)
    x11.XFree(image)
    x11.XCloseDisplay(dpy)
    return width, height, raw, stride, masks, order


def rgb_rows(width, height, raw, stride, masks, order):
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    # Byte positions of red, green and blue inside each 32-bit pixel.
    positions = [s // 8 if order == "little" else 3 - s // 8 for s in shifts]
    for row in range(height):
        line = raw[row * stride: row * stride + width * 4]
        rgb = bytearray(width * 3)
        for channel, pos in enumerate(positions):
            rgb[channel::3] = line[pos::4]
        yield b"\0" + bytes(rgb)  # filter type 0 per row


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8-bit RGB
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def main(argv):
    if len(argv) not in (2, 6):
        sys.exit("usage: screen-png.py <file.png> [x y width height]")
    area = tuple(int(v) for v in argv[2:]) if len(argv) == 6 else None
    width, height, raw, stride, masks, order = grab(area)
    write_png(argv[1], width, height, rgb_rows(width, height, raw, stride, masks, order))


if __name__ == "__main__":
    main(sys.argv)
