#pragma once

// Pieces that the dialogs of the registration and About windows share.

#include <QLabel>

namespace vela {

// The scanner picture that the dialogs show, `size` pixels square, named
// `objectName` for tests and screen readers.
QLabel* MakeScannerPicture(QWidget* parent, const char* objectName, int size);

// Applies `pointSize` to the font of `widget`.
void SetPointSize(QWidget* widget, int pointSize);

}  // namespace vela
