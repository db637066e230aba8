/*
 * Gives the version text shown below the usage text's options.
 */
#pragma once
#define VARNOSK_VERSION "Ver 1.00"
