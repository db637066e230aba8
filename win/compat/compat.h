// Switches of the stand-in layer that the program and its tools set before start-up.
#pragma once
