#include "engine/Ucontolesto.h"
#include "platform/Application.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    application.Initialize();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/contolesto/contolesto.xpm")));
    application.CreateForm(fmContolesto);
    return application.Run();
}
