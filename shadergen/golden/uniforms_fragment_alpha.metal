struct Uniforms
{
	float mAlphaCheck;
};
