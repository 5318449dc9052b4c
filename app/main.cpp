/*
 * Hands the command line to run_app and returns its exit code.
 */
#include "engine/app/app.hpp"

int main(int argc, char** argv) { return kc::run_app(argc, argv); }
