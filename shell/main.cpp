#include "engine/Ucontolesto.h"
#include "platform/Application.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    application.CreateForm(fmContolesto);
    QApplication::setWindowIcon(fmContolesto->windowIcon());
    return application.Run();
}
