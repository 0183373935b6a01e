// Terms of use and privacy policy shown in the first-run flow and the settings.
import type { LanguageCode } from "../i18n/language";

const termsOfUse: Record<LanguageCode, string> = {
  en_US: `# Terms of Use

By using Tessaron you agree to these terms.

1. Tessaron is provided to operate the devices it supports. Use it only with those devices and as described in their manuals.
2. Tessaron is provided "as is", without warranty of any kind. We are not liable for damage that arises from its use, to the extent the law allows.
3. Do not take Tessaron apart, resell it or use it to harm others.
4. We may update Tessaron and these terms. Continued use means you accept the updated terms.`,
  ja_JP: `# 利用規約

Tessaronを使用することで、本規約に同意したものとみなされます。

1. Tessaronは、対応するデバイスを操作するために提供されます。対応デバイスとともに、各マニュアルに沿ってご使用ください。
2. Tessaronは現状のまま提供され、いかなる保証もいたしません。法律で認められる範囲で、使用により生じた損害について責任を負いません。
3. Tessaronの解析、再販売、他者を害する目的での使用はご遠慮ください。
4. Tessaronおよび本規約は更新されることがあります。更新後も使用を続けた場合、更新後の規約に同意したものとみなされます。`,
};

const privacyPolicy: Record<LanguageCode, string> = {
  en_US: `# Privacy Policy

Tessaron keeps its settings and log files on this computer. It sends nothing about you or your devices unless you choose to.

- **Update checks:** Tessaron asks the update server whether a newer version exists. The request carries no personal data.
- **Log files:** logs stay on this computer. They reach us only when you send them, for example after a fatal error. User names in logged paths are masked.`,
  ja_JP: `# プライバシーポリシー

Tessaronは、設定とログファイルをこのコンピュータに保存します。ご自身で選択しない限り、あなたやデバイスに関する情報を送信することはありません。

- **アップデートの確認:** 新しいバージョンの有無をアップデートサーバに問い合わせます。この通信に個人情報は含まれません。
- **ログファイル:** ログはこのコンピュータに残ります。致命的なエラーの後などに、ご自身で送信した場合にのみ当社に届きます。ログに記録されるパスのユーザー名は伏せられます。`,
};

export const legalTexts = { termsOfUse, privacyPolicy };
