// The floors for the start-up benchmark: a Qt Widgets program that opens one empty window, and
// (built with TOLVIK_ONE_LABEL) the same window with one line of text, which is what first brings
// in the font stack (fontconfig, FreeType, HarfBuzz) that any window with text pays for.
#include <QApplication>
#include <QWidget>
#ifdef TOLVIK_ONE_LABEL
#include <QLabel>
#endif

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("empty");
    window.resize(577, 209);
#ifdef TOLVIK_ONE_LABEL
    QLabel label("количество слов в словаре 0", &window);
#endif
    window.show();
    return app.exec();
}
