// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A label: sizes itself to its caption with its left and top edges fixed.

#include "Control.h"
#include "runtime/SysUtils.h"

#include <QLabel>

class TForm;

class TLabel : public QLabel, public TObject {
public:
    TLabel(TForm* owner, const char* name);

    void SetCaption(const String& caption);
};
