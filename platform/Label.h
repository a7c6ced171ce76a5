#pragma once
// A label: sizes itself to its caption with its left and top edges fixed.

#include "Control.h"
#include "SysUtils.h"

#include <QLabel>

class TForm;

class TLabel : public QLabel, public TObject {
public:
    TLabel(TForm* owner, const char* name);

    void SetCaption(const String& caption);
};
