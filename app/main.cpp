#include "storage/programstate.h"
#include "ui/appearance.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QDir>

int main(int argc, char **argv)
{
    // Qt WebEngine asks for shared OpenGL contexts before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ui::installFonts();
    QApplication::setWindowIcon(ui::programIcon());

    ProgramState state;
    MainWindow window(state, QDir::currentPath());
    if (!window.runLoadStep())
        return 0;
    window.show();
    return app.exec();
}
