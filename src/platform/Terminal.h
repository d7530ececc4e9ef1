#pragma once

// Whether the standard error is a terminal (where progress may be redrawn in place).
bool StandardErrorIsTerminal();
