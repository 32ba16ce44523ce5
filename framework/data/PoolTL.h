#pragma once
// Types of the pools.

// The kind of pool for which connection settings are read.
enum class TPoolType { ptNormal, ptInterface, ptCorvaneOnline, ptCustom, ptNoHistory };
