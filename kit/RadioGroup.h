// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frame of a radio group with no items and no caption: it draws, and
// nothing else. A press on it raises nothing and takes no focus.

#include "Control.h"

#include <QFrame>

class TForm;

class TRadioGroup : public QFrame, public TObject {
public:
    TRadioGroup(TForm* owner, const char* name);
    void SetColor(TColor color) { ApplyBackground(this, color); }
};
