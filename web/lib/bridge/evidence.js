// `VeskaDesktopEvidence`: the signing-identity commands for the package reader and writer.
// Each member passes the command's answer on unchanged (a refusal is a plain string). An identity
// answer's `notice` (said once, when the signing key had to be kept in a file) is also queued in
// `notices`, for the save that asked for the identity to show.

export function createDesktopEvidence(shell, notices = null) {
  return Object.freeze({
    identity: (signerId) => shell.invoke('evidence_identity', { signerId: signerId ? String(signerId) : null })
      .then((answer) => {
        if (notices && answer && typeof answer.notice === 'string') notices.push(answer.notice);
        return answer;
      }),
    sign: (signerId, payload) => shell.invoke('evidence_sign', { signerId, payload }),
    verify: (publicKey, signature, payload) => shell.invoke('evidence_verify', { publicKey, signature, payload }),
  });
}
