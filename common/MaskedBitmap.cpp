// Drawing through a mask, kept apart from the other window operations so that users of the drawing
// alone do not take in the window operations' load-time message registration.
#include "common/WindowOps.h"
#include "platform/afx/Font.h"

BOOL DrawMaskedBitmap(HDC dc, HBITMAP image, HBITMAP mask, int x, int y, int sourceWidth, int sourceHeight,
                      int destinationWidth, int destinationHeight) {
    HDC copy = CreateCompatibleDC(dc);
    HBITMAP copyBitmap = CreateBitmap(sourceWidth, sourceHeight, static_cast<UINT>(GetDeviceCaps(dc, PLANES)),
                                      static_cast<UINT>(GetDeviceCaps(dc, BITSPIXEL)), nullptr);
    HGDIOBJ oldCopy = SelectObject(copy, copyBitmap);
    BitBlt(copy, 0, 0, sourceWidth, sourceHeight, dc, x, y, SRCCOPY);
    HDC imageDc = CreateCompatibleDC(dc);
    HDC maskDc = CreateCompatibleDC(dc);
    HGDIOBJ oldImage = SelectObject(imageDc, image);
    HGDIOBJ oldMask = SelectObject(maskDc, mask);
    SetBkColor(copy, 0xFFFFFF);
    BitBlt(copy, 0, 0, sourceWidth, sourceHeight, imageDc, 0, 0, SRCINVERT);
    BitBlt(copy, 0, 0, sourceWidth, sourceHeight, maskDc, 0, 0, SRCAND);
    BitBlt(copy, 0, 0, sourceWidth, sourceHeight, imageDc, 0, 0, SRCINVERT);
    StretchBlt(dc, x, y, destinationWidth, destinationHeight, copy, 0, 0, sourceWidth, sourceHeight, SRCCOPY);
    SelectObject(imageDc, oldImage);
    SelectObject(maskDc, oldMask);
    SelectObject(copy, oldCopy);
    DeleteObject(copyBitmap);
    DeleteDC(imageDc);
    DeleteDC(maskDc);
    return DeleteDC(copy);
}
