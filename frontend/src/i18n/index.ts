import { en, type Dictionary } from "./en";
import { ja } from "./ja";
import type { LanguageCode } from "./language";

export const dictionaries: Record<LanguageCode, Dictionary> = { en_US: en, ja_JP: ja };
export type { Dictionary, LanguageCode };
