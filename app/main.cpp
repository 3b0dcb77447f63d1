#include "frontend/GameComponents.h"
#include "platform/app/App.h"

int main(int argc, char** argv) {
    return dirtline::runApp(argc, argv, {.bootScene = "Preload", .installGame = dirtline::registerGameComponents});
}
