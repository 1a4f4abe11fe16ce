/* ╔══════════════════════════════════════════════════════════════╗
   ║  SALESRPT.C ─ the monthly sales screen of the order desk     ║
   ║  Printed as it shows on the screen, frames, shades and all.  ║
   ╚══════════════════════════════════════════════════════════════╝

   ┌──────────┬────────────────────────────────────────┬─────────┐
   │ Region   │ Orders, January to June                │  Total  │
   ├──────────┼────────────────────────────────────────┼─────────┤
   │ North    │ ████████████████████▓▓▓▓▒▒░░           │  1 284  │
   │ South    │ ██████████████▓▓▓▒▒░                   │    912  │
   │ East     │ ███████████████████████████▓▓▒▒▒░░░    │  1 730  │
   │ West     │ █████████▓▓▒░                          │    586  │
   ├──────────┴────────────────────────────────────────┼─────────┤
   │ █ paid   ▓ invoiced   ▒ shipped   ░ planned       │  4 512  │
   └───────────────────────────────────────────────────┴─────────┘
*/
#include <stdio.h>

struct region { const char *name; int paid, invoiced, shipped, planned; };

static void bar(int n, const char *glyph)
{
    while (n-- > 0)
        fputs(glyph, stdout);
}

int main(void)
{
    static const struct region r[] = {
        { "North", 20, 4, 2, 2 }, { "South", 14, 3, 2, 1 },
        { "East",  27, 2, 3, 3 }, { "West",   9, 2, 1, 1 },
    };
    for (int i = 0; i < 4; i++) {
        printf("│ %-8s │ ", r[i].name);
        bar(r[i].paid, "█");
        bar(r[i].invoiced, "▓");
        bar(r[i].shipped, "▒");
        bar(r[i].planned, "░");
        printf("\n");
    }
    return 0;
}
