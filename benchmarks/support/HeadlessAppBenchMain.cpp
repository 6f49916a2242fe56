// The main of a benchmark program that runs inside the real application on the headless host, without drawing
// (benchmarks/support/HeadlessAppRun.h).
#include "benchmarks/support/HeadlessAppRun.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    return BenchApp::RunInGame(argv[0], host::Options{}, host::HeadlessGraphics::None);
}
