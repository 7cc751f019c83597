// Colloquy's transcripts.
#include "chatformats.h"

QUORVEL_FUZZ_CHAT_FORMAT("colloquy")
