// The program's entry.
#include "app/AppMain.h"

int main(int argc, char** argv) { return zentrovia::RunZentrovia(argc, argv); }
