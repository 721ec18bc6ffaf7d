// velk: plays the show in a window, with sound. Any argument opens the sound set-up dialogue.
#include "driver/show.h"
#include "platform/live/live_machine.h"

int main(int argc, char**)
{
    platform::LiveMachine machine;
    platform::useMachine(machine);
    return showMain(argc);
}
