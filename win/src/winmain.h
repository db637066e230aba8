#pragma once
int WinMain(void* instance, void* prevInstance, char* cmdLine, int showCmd);
