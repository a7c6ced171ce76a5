// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RadioGroup.h"

#include "Form.h"

TRadioGroup::TRadioGroup(TForm* owner, const char* name) : QFrame(owner->ClientArea())
{
    setObjectName(QString::fromLatin1(name));
    setFrameStyle(QFrame::Box | QFrame::Sunken); // etched, as a group's frame
}
