// VORLIX: the upload processor PCBoard runs after every upload.
#include "driver/start_up.h"

int main(int argc, char** argv) {
  RunVorlix(argc, argv);
}
