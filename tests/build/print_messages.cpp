// Prints the entries' messages from host/messages.h, one a line:
// mnemonic, text and used_by, tab-separated, with a line feed in a text
// written as \n, for message_table_check.sh to compare with the docs.
#include <cstdio>

#include "messages.h"

int main() {
  for (const entry_message* m : entry_messages::all) {
    std::printf("%s\t", m->mnemonic);
    for (const char* c = m->text; *c != '\0'; ++c) {
      if (*c == '\n') {
        std::fputs("\\n", stdout);
      } else {
        std::putchar(*c);
      }
    }
    std::printf("\t%s\n", m->used_by);
  }
  return 0;
}
